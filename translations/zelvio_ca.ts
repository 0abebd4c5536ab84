<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ca_ES" sourcelanguage="en">
<context>
    <name>AccessibleTree</name>
    <message>
        <source>1 row</source>
        <translation>1 fila</translation>
    </message>
    <message>
        <source>%1 rows</source>
        <translation>%1 files</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Dia</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Mes</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Any</translation>
    </message>
    <message>
        <source>Hour</source>
        <translation>Hora</translation>
    </message>
    <message>
        <source>Minute</source>
        <translation>Minut</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menú</translation>
    </message>
</context>
<context>
    <name>AccountOperations</name>
    <message>
        <source>Nobody is logged in.</source>
        <translation>No hi ha cap sessió iniciada.</translation>
    </message>
</context>
<context>
    <name>AttendanceTexts</name>
    <message>
        <source>%1 of %2 going</source>
        <translation>Assistents: %1 de %2</translation>
    </message>
    <message>
        <source>%1 going</source>
        <translation>Assistents: %1</translation>
    </message>
    <message>
        <source>, %1 waiting</source>
        <translation>, %1 en espera</translation>
    </message>
    <message>
        <source>Full: join the waitlist</source>
        <translation>Complet: apunta&apos;t a la llista d&apos;espera</translation>
    </message>
    <message>
        <source>Going</source>
        <translation>Tens plaça</translation>
    </message>
    <message>
        <source>Waitlist: %1</source>
        <translation>Llista d&apos;espera: %1</translation>
    </message>
</context>
<context>
    <name>Canvas</name>
    <message>
        <source>Undo</source>
        <translation>Desfés</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Refés</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Retalla</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copia</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Suprimeix</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Enganxa</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Selecciona-ho tot</translation>
    </message>
</context>
<context>
    <name>Capacity</name>
    <message>
        <source>The number of places must be a whole number from 1 to 100,000. Leave it empty for no limit.</source>
        <translation>El nombre de places ha de ser un nombre enter d&apos;1 a 100.000. Deixa-ho buit si no hi ha límit.</translation>
    </message>
</context>
<context>
    <name>Category</name>
    <message>
        <source>Arts</source>
        <translation>Arts</translation>
    </message>
    <message>
        <source>Autos</source>
        <translation>Motor</translation>
    </message>
    <message>
        <source>Business</source>
        <translation>Negocis</translation>
    </message>
    <message>
        <source>Community</source>
        <translation>Comunitat</translation>
    </message>
    <message>
        <source>Drink</source>
        <translation>Begudes</translation>
    </message>
    <message>
        <source>Education</source>
        <translation>Educació</translation>
    </message>
    <message>
        <source>Food</source>
        <translation>Gastronomia</translation>
    </message>
    <message>
        <source>Healty</source>
        <translation>Salut</translation>
    </message>
    <message>
        <source>Hobbies</source>
        <translation>Aficions</translation>
    </message>
    <message>
        <source>Holiday</source>
        <translation>Vacances</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Llar</translation>
    </message>
    <message>
        <source>Music</source>
        <translation>Música</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Altres</translation>
    </message>
    <message>
        <source>Shopping</source>
        <translation>Compres</translation>
    </message>
    <message>
        <source>Social</source>
        <translation>Social</translation>
    </message>
    <message>
        <source>Spirituality</source>
        <translation>Espiritualitat</translation>
    </message>
    <message>
        <source>Sports</source>
        <translation>Esports</translation>
    </message>
    <message>
        <source>Technology</source>
        <translation>Tecnologia</translation>
    </message>
    <message>
        <source>Travel</source>
        <translation>Viatges</translation>
    </message>
</context>
<context>
    <name>DesktopFileOpener</name>
    <message>
        <source>No program on this computer opens this kind of file.</source>
        <translation>Cap programa d&apos;aquest ordinador no obre aquest tipus de fitxer.</translation>
    </message>
</context>
<context>
    <name>DeviceLocation</name>
    <message>
        <source>Don&apos;t allow</source>
        <translation>No ho permetis</translation>
    </message>
    <message>
        <source>Allow</source>
        <translation>Permet-ho</translation>
    </message>
    <message>
        <source>Your position</source>
        <translation>La teva posició</translation>
    </message>
    <message>
        <source>Zelvio would like to show where you are on the map of events. Your position stays on this computer.</source>
        <translation>Zelvio voldria mostrar on ets al mapa d&apos;esdeveniments. La teva posició no surt d&apos;aquest ordinador.</translation>
    </message>
</context>
<context>
    <name>EventCalendarFile</name>
    <message>
        <source>The calendar file %1 could not be written: %2</source>
        <translation>No s&apos;ha pogut escriure el fitxer de calendari %1: %2</translation>
    </message>
</context>
<context>
    <name>EventDetailScreen</name>
    <message>
        <source>Title:</source>
        <translation>Títol:</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Descripció:</translation>
    </message>
    <message>
        <source>Category:</source>
        <translation>Categoria:</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>Lloc:</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>Data:</translation>
    </message>
    <message>
        <source>Not Join</source>
        <translation>Desapunta-m&apos;hi</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Apunta-m&apos;hi</translation>
    </message>
    <message>
        <source>This event no longer exists.</source>
        <translation>Aquest esdeveniment ja no existeix.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>D&apos;acord</translation>
    </message>
    <message>
        <source>Event photo</source>
        <translation>Foto de l&apos;esdeveniment</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>Esdeveniment</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edita</translation>
    </message>
    <message>
        <source>No program on this computer opens calendar files.</source>
        <translation>Cap programa d&apos;aquest ordinador no obre fitxers de calendari.</translation>
    </message>
    <message>
        <source>Add to calendar</source>
        <translation>Afegeix al calendari</translation>
    </message>
</context>
<context>
    <name>EventEdit</name>
    <message>
        <source>OK</source>
        <translation>D&apos;acord</translation>
    </message>
    <message>
        <source>Edit event error</source>
        <translation>Error en editar l&apos;esdeveniment</translation>
    </message>
    <message>
        <source>This event no longer exists.</source>
        <translation>Aquest esdeveniment ja no existeix.</translation>
    </message>
</context>
<context>
    <name>Gazetteer</name>
    <message>
        <source>Spain</source>
        <translation>Espanya</translation>
    </message>
</context>
<context>
    <name>GoingViewController</name>
    <message>
        <source>GOING</source>
        <translation>AMB PLAÇA</translation>
    </message>
    <message>
        <source>WAITLIST</source>
        <translation>LLISTA D&apos;ESPERA</translation>
    </message>
</context>
<context>
    <name>ImageSourceSheet</name>
    <message>
        <source>Select image</source>
        <translation>Tria una imatge</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Galeria</translation>
    </message>
    <message>
        <source>Photo</source>
        <translation>Foto</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel·la</translation>
    </message>
    <message>
        <source>Camera unavailable</source>
        <translation>No hi ha càmera</translation>
    </message>
    <message>
        <source>This device has no camera.</source>
        <translation>Aquest dispositiu no té càmera.</translation>
    </message>
</context>
<context>
    <name>LocationViewController</name>
    <message>
        <source>No places match your search.</source>
        <translation>Cap lloc no coincideix amb la cerca.</translation>
    </message>
    <message>
        <source>Search a place</source>
        <translation>Cerca un lloc</translation>
    </message>
    <message>
        <source>Place</source>
        <translation>Lloc</translation>
    </message>
</context>
<context>
    <name>LoginViewController</name>
    <message>
        <source>Authentication failed</source>
        <translation>No s&apos;ha pogut iniciar la sessió</translation>
    </message>
    <message>
        <source>Invalid username and password. Try again.</source>
        <translation>El nom d&apos;usuari i la contrasenya no són vàlids. Torna-ho a provar.</translation>
    </message>
    <message>
        <source>Login Error</source>
        <translation>Error d&apos;inici de sessió</translation>
    </message>
    <message>
        <source>Error! Try again, please</source>
        <translation>Error! Torna-ho a provar, si us plau</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Usuari</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contrasenya</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Inicia la sessió</translation>
    </message>
    <message>
        <source>New user</source>
        <translation>Usuari nou</translation>
    </message>
    <message>
        <source>Forgot your password?</source>
        <translation>Has oblidat la contrasenya?</translation>
    </message>
</context>
<context>
    <name>MainViewController</name>
    <message>
        <source>Search Error</source>
        <translation>Error de cerca</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Categoria</translation>
    </message>
    <message>
        <source>Town</source>
        <translation>Població</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Cerca</translation>
    </message>
    <message>
        <source>New event</source>
        <translation>Esdeveniment nou</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Cerca</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menú</translation>
    </message>
</context>
<context>
    <name>MapViewController</name>
    <message>
        <source>Map</source>
        <translation>Mapa</translation>
    </message>
</context>
<context>
    <name>MenuTableViewController</name>
    <message>
        <source>Search events</source>
        <translation>Cerca esdeveniments</translation>
    </message>
    <message>
        <source>My events</source>
        <translation>Els meus esdeveniments</translation>
    </message>
    <message>
        <source>Shared with me</source>
        <translation>Compartits amb mi</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
</context>
<context>
    <name>NewEventViewController</name>
    <message>
        <source>Description</source>
        <translation>Descripció</translation>
    </message>
    <message>
        <source>Select image</source>
        <translation>Tria una imatge</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Galeria</translation>
    </message>
    <message>
        <source>Photo</source>
        <translation>Foto</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel·la</translation>
    </message>
    <message>
        <source>Camera unavailable</source>
        <translation>No hi ha càmera</translation>
    </message>
    <message>
        <source>This device has no camera.</source>
        <translation>Aquest dispositiu no té càmera.</translation>
    </message>
    <message>
        <source>Verificar los datos</source>
        <translation>Comprova les dades</translation>
    </message>
    <message>
        <source>Rellenar todos los datos solicitados</source>
        <translation>Omple totes les dades que es demanen</translation>
    </message>
    <message>
        <source>The date could not be read. Pick it again.</source>
        <translation>No s&apos;ha pogut llegir la data. Torna-la a triar.</translation>
    </message>
    <message>
        <source>Create event error</source>
        <translation>Error en crear l&apos;esdeveniment</translation>
    </message>
    <message>
        <source>Error has ocurred during create event process</source>
        <translation>S&apos;ha produït un error en crear l&apos;esdeveniment</translation>
    </message>
    <message>
        <source>Choose photo</source>
        <translation>Tria una foto</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Títol</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Categoria</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Place</source>
        <translation>Lloc</translation>
    </message>
    <message>
        <source>New event</source>
        <translation>Esdeveniment nou</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Crea</translation>
    </message>
    <message>
        <source>Event photo</source>
        <translation>Foto de l&apos;esdeveniment</translation>
    </message>
    <message>
        <source>Edit event error</source>
        <translation>Error en editar l&apos;esdeveniment</translation>
    </message>
    <message>
        <source>The event could not be saved. Try again.</source>
        <translation>No s&apos;ha pogut desar l&apos;esdeveniment. Torna-ho a provar.</translation>
    </message>
    <message>
        <source>Places (empty: no limit)</source>
        <translation>Places (buit: sense límit)</translation>
    </message>
    <message>
        <source>Edit event</source>
        <translation>Edita l&apos;esdeveniment</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Desa</translation>
    </message>
</context>
<context>
    <name>NewUserViewController</name>
    <message>
        <source>Check fields</source>
        <translation>Comprova els camps</translation>
    </message>
    <message>
        <source>Please, fill in all fields</source>
        <translation>Omple tots els camps, si us plau</translation>
    </message>
    <message>
        <source>SignUp Error</source>
        <translation>Error de registre</translation>
    </message>
    <message>
        <source>Error! Try again, please</source>
        <translation>Error! Torna-ho a provar, si us plau</translation>
    </message>
    <message>
        <source>Choose photo</source>
        <translation>Tria una foto</translation>
    </message>
    <message>
        <source>New user</source>
        <translation>Usuari nou</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel·la</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>Registra&apos;t</translation>
    </message>
    <message>
        <source>Your photo</source>
        <translation>La teva foto</translation>
    </message>
</context>
<context>
    <name>PageFooter</name>
    <message>
        <source>Loading more events…</source>
        <translation>S&apos;estan carregant més esdeveniments…</translation>
    </message>
    <message>
        <source>%1 event</source>
        <translation>%1 esdeveniment</translation>
    </message>
    <message>
        <source>%1 events</source>
        <translation>%1 esdeveniments</translation>
    </message>
</context>
<context>
    <name>PasswordResetDialog</name>
    <message>
        <source>Error has ocurred during reset password process</source>
        <translation>S&apos;ha produït un error en restablir la contrasenya</translation>
    </message>
    <message>
        <source>Sorry, error has occurred</source>
        <translation>Ho sentim, s&apos;ha produït un error</translation>
    </message>
    <message>
        <source>Reset password</source>
        <translation>Restableix la contrasenya</translation>
    </message>
    <message>
        <source>Check %1 email inbox and follow the provided instructions</source>
        <translation>Consulta la safata d&apos;entrada de %1 i segueix les instruccions</translation>
    </message>
    <message>
        <source>Enter your email address</source>
        <translation>Escriu la teva adreça electrònica</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Correu electrònic</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel·la</translation>
    </message>
</context>
<context>
    <name>PhotoChooser</name>
    <message>
        <source>Choose a photo</source>
        <translation>Tria una foto</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Imatges</translation>
    </message>
    <message>
        <source>Photo</source>
        <translation>Foto</translation>
    </message>
    <message>
        <source>The file could not be read:</source>
        <translation>No s&apos;ha pogut llegir el fitxer:</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Càmera</translation>
    </message>
</context>
<context>
    <name>PhotoUpload</name>
    <message>
        <source>The photo could not be prepared. Please choose another one.</source>
        <translation>No s&apos;ha pogut preparar la foto. Tria&apos;n una altra.</translation>
    </message>
</context>
<context>
    <name>PickerToolbar</name>
    <message>
        <source>Save</source>
        <translation>Desa</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fet</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel·la</translation>
    </message>
</context>
<context>
    <name>QtCamera</name>
    <message>
        <source>The camera did not answer</source>
        <translation>La càmera no respon</translation>
    </message>
    <message>
        <source>No picture was taken</source>
        <translation>No s&apos;ha fet cap foto</translation>
    </message>
</context>
<context>
    <name>ResultTableViewController</name>
    <message>
        <source>Map</source>
        <translation>Mapa</translation>
    </message>
    <message>
        <source>No events match your search.</source>
        <translation>Cap esdeveniment no coincideix amb la cerca.</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Resultats</translation>
    </message>
</context>
<context>
    <name>ShareOperations</name>
    <message>
        <source>This event no longer exists.</source>
        <translation>Aquest esdeveniment ja no existeix.</translation>
    </message>
</context>
<context>
    <name>SharedEventsViewController</name>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>No one has shared an event with you yet.</source>
        <translation>Encara ningú no ha compartit cap esdeveniment amb tu.</translation>
    </message>
    <message>
        <source>Shared with me</source>
        <translation>Compartits amb mi</translation>
    </message>
</context>
<context>
    <name>TableScreenParts</name>
    <message>
        <source>Menu</source>
        <translation>Menú</translation>
    </message>
</context>
<context>
    <name>ToolkitViewController</name>
    <message>
        <source>OK</source>
        <translation>D&apos;acord</translation>
    </message>
</context>
<context>
    <name>UserEventsInfoDetailViewController</name>
    <message>
        <source>Share</source>
        <translation>Comparteix</translation>
    </message>
</context>
<context>
    <name>UserEventsInfoViewController</name>
    <message>
        <source>JOINED</source>
        <translation>APUNTATS</translation>
    </message>
    <message>
        <source>CREATED</source>
        <translation>CREATS</translation>
    </message>
    <message>
        <source>Not Join</source>
        <translation>Desapunta-m&apos;hi</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>You have not joined or created any events yet.</source>
        <translation>Encara no t&apos;has apuntat a cap esdeveniment ni n&apos;has creat cap.</translation>
    </message>
    <message>
        <source>Delete this event?</source>
        <translation>Vols eliminar aquest esdeveniment?</translation>
    </message>
    <message>
        <source>will be deleted for everyone who joined it.</source>
        <translation>s&apos;eliminarà per a tothom qui s&apos;hi havia apuntat.</translation>
    </message>
    <message>
        <source>My events</source>
        <translation>Els meus esdeveniments</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edita</translation>
    </message>
</context>
<context>
    <name>UserProfileViewController</name>
    <message>
        <source>Check the data</source>
        <translation>Comprova les dades</translation>
    </message>
    <message>
        <source>Enter information for each field</source>
        <translation>Omple cada camp</translation>
    </message>
    <message>
        <source>Error de registro</source>
        <translation>Error de registre</translation>
    </message>
    <message>
        <source>Intentalo de nuevo, ha habido un error en los datos</source>
        <translation>Torna-ho a provar, hi ha hagut un error en les dades</translation>
    </message>
    <message>
        <source>Congratulations!</source>
        <translation>Enhorabona!</translation>
    </message>
    <message>
        <source>Information has been updated successfully</source>
        <translation>La informació s&apos;ha actualitzat correctament</translation>
    </message>
    <message>
        <source>Change photo</source>
        <translation>Canvia la foto</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menú</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Desa</translation>
    </message>
    <message>
        <source>Log off</source>
        <translation>Tanca la sessió</translation>
    </message>
    <message>
        <source>Your photo</source>
        <translation>La teva foto</translation>
    </message>
    <message>
        <source>Calendar feed</source>
        <translation>Calendari subscrit</translation>
    </message>
    <message>
        <source>Your calendar program can subscribe to the events you joined and created at this private address. Anyone who has it can read them.</source>
        <translation>El teu programa de calendari es pot subscriure als esdeveniments on t&apos;has apuntat i als que has creat amb aquesta adreça privada. Qui la tingui els pot llegir.</translation>
    </message>
    <message>
        <source>Replace address</source>
        <translation>Canvia l&apos;adreça</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>D&apos;acord</translation>
    </message>
    <message>
        <source>Your data was not downloaded</source>
        <translation>Les teves dades no s&apos;han baixat</translation>
    </message>
    <message>
        <source>Please try again.</source>
        <translation>Torna-ho a provar.</translation>
    </message>
    <message>
        <source>Your data is saved</source>
        <translation>Les teves dades estan desades</translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation>Desades com a %1</translation>
    </message>
    <message>
        <source>Delete my account</source>
        <translation>Esborra el compte</translation>
    </message>
    <message>
        <source>Your account, your events, joins and shares and your photos are deleted for good. Type your password to confirm.</source>
        <translation>El teu compte, els teus esdeveniments, les teves inscripcions i comparticions i les teves fotos s&apos;esborren per sempre. Escriu la contrasenya per confirmar-ho.</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contrasenya</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Esborra</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel·la</translation>
    </message>
    <message>
        <source>Your account was not deleted</source>
        <translation>El teu compte no s&apos;ha esborrat</translation>
    </message>
    <message>
        <source>Your choice was not saved</source>
        <translation>La teva tria no s&apos;ha desat</translation>
    </message>
    <message>
        <source>Download my data</source>
        <translation>Baixa les meves dades</translation>
    </message>
    <message>
        <source>Mail changes</source>
        <translation>Correu de canvis</translation>
    </message>
    <message>
        <source>Mail the day before</source>
        <translation>Correu el dia abans</translation>
    </message>
</context>
<context>
    <name>UsersViewController</name>
    <message>
        <source>Event not shared</source>
        <translation>No s&apos;ha compartit l&apos;esdeveniment</translation>
    </message>
    <message>
        <source>The event could not be shared.</source>
        <translation>No s&apos;ha pogut compartir l&apos;esdeveniment.</translation>
    </message>
    <message>
        <source>Event Shared</source>
        <translation>Esdeveniment compartit</translation>
    </message>
    <message>
        <source>The event %1 has been shared with %2 %3</source>
        <translation>L&apos;esdeveniment %1 s&apos;ha compartit amb %2 %3</translation>
    </message>
    <message>
        <source>There is no one else to share with yet.</source>
        <translation>Encara no hi ha ningú més amb qui compartir-lo.</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Comparteix</translation>
    </message>
</context>
<context>
    <name>fields</name>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Surname</source>
        <translation>Cognoms</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Usuari</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contrasenya</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Correu electrònic</translation>
    </message>
    <message>
        <source>Reset password</source>
        <translation>Restableix la contrasenya</translation>
    </message>
    <message>
        <source>Birthday</source>
        <translation>Data de naixement</translation>
    </message>
    <message>
        <source>Public</source>
        <translation>Públic</translation>
    </message>
    <message>
        <source>Private</source>
        <translation>Privat</translation>
    </message>
</context>
<context>
    <name>kit</name>
    <message>
        <source>My Location</source>
        <translation>La meva ubicació</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Enrere</translation>
    </message>
    <message>
        <source>Busy</source>
        <translation>Ocupat</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Càmera</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Fotos</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>Mapa</translation>
    </message>
</context>
<context>
    <name>statusText</name>
    <message>
        <source>Try again</source>
        <translation>Torna-ho a provar</translation>
    </message>
    <message>
        <source>Zelvio could not load this from the store.</source>
        <translation>Zelvio no ho ha pogut carregar del servidor.</translation>
    </message>
    <message>
        <source>Loading…</source>
        <translation>S&apos;està carregant…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel·la</translation>
    </message>
    <message>
        <source>You stopped waiting for the store.</source>
        <translation>Has deixat d&apos;esperar el servidor.</translation>
    </message>
</context>
<context>
    <name>store</name>
    <message>
        <source>The store refused the request (status %1).</source>
        <translation>El servidor ha rebutjat la petició (estat %1).</translation>
    </message>
    <message>
        <source>The store&apos;s answer could not be read.</source>
        <translation>No s&apos;ha pogut llegir la resposta del servidor.</translation>
    </message>
    <message>
        <source>Zelvio could not reach the store. Check your connection and try again.</source>
        <translation>Zelvio no ha pogut connectar amb el servidor. Comprova la connexió i torna-ho a provar.</translation>
    </message>
    <message>
        <source>The store&apos;s answer was too large.</source>
        <translation>La resposta del servidor era massa gran.</translation>
    </message>
    <message>
        <source>The store took too long to answer. Try again in a moment.</source>
        <translation>El servidor ha trigat massa a respondre. Torna-ho a provar d&apos;aquí a una estona.</translation>
    </message>
    <message>
        <source>Zelvio did not connect: the store&apos;s certificate could not be verified, so it may not be the store it claims to be.</source>
        <translation>Zelvio no s&apos;ha connectat: no s&apos;ha pogut verificar el certificat del servidor, així que potser no és el servidor que diu ser.</translation>
    </message>
    <message>
        <source>The connection to the store broke off before it answered. Try again.</source>
        <translation>La connexió amb el servidor s&apos;ha tallat abans que respongués. Torna-ho a provar.</translation>
    </message>
</context>
<context>
    <name>storeRefusal</name>
    <message>
        <source>Invalid username/password.</source>
        <translation>Nom d&apos;usuari o contrasenya incorrectes.</translation>
    </message>
    <message>
        <source>Account already exists for this username.</source>
        <translation>Ja hi ha un compte amb aquest nom d&apos;usuari.</translation>
    </message>
    <message>
        <source>Account already exists for this e-mail address.</source>
        <translation>Ja hi ha un compte amb aquesta adreça electrònica.</translation>
    </message>
    <message>
        <source>A username is required.</source>
        <translation>Cal un nom d&apos;usuari.</translation>
    </message>
    <message>
        <source>The username is too long.</source>
        <translation>El nom d&apos;usuari és massa llarg.</translation>
    </message>
    <message>
        <source>An e-mail address is required.</source>
        <translation>Cal una adreça electrònica.</translation>
    </message>
    <message>
        <source>The e-mail address is not valid.</source>
        <translation>L&apos;adreça electrònica no és vàlida.</translation>
    </message>
    <message>
        <source>Please log in first.</source>
        <translation>Primer inicia la sessió.</translation>
    </message>
    <message>
        <source>The service is busy; please try again in a moment.</source>
        <translation>El servei està ocupat; torna-ho a provar d&apos;aquí a un moment.</translation>
    </message>
    <message>
        <source>The service is busy; try again in a moment.</source>
        <translation>El servei està ocupat; torna-ho a provar d&apos;aquí a un moment.</translation>
    </message>
    <message>
        <source>The database did not answer in time; please try again in a moment.</source>
        <translation>La base de dades no ha respost a temps; torna-ho a provar d&apos;aquí a un moment.</translation>
    </message>
    <message>
        <source>The password could not be stored; try again later.</source>
        <translation>No s&apos;ha pogut desar la contrasenya; torna-ho a provar més tard.</translation>
    </message>
    <message>
        <source>Only the account&apos;s own user may change it.</source>
        <translation>Només el titular del compte el pot canviar.</translation>
    </message>
    <message>
        <source>You may not change or delete this record.</source>
        <translation>No pots canviar ni eliminar aquestes dades.</translation>
    </message>
    <message>
        <source>The account does not exist.</source>
        <translation>El compte no existeix.</translation>
    </message>
    <message>
        <source>The record does not exist.</source>
        <translation>Les dades no existeixen.</translation>
    </message>
    <message>
        <source>The file does not exist.</source>
        <translation>El fitxer no existeix.</translation>
    </message>
    <message>
        <source>This event no longer exists.</source>
        <translation>Aquest esdeveniment ja no existeix.</translation>
    </message>
    <message>
        <source>You have already joined this event.</source>
        <translation>Ja t&apos;has apuntat a aquest esdeveniment.</translation>
    </message>
    <message>
        <source>The request body is too large.</source>
        <translation>La petició és massa gran.</translation>
    </message>
</context>
</TS>
