<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="en">
<context>
    <name>AccessibleTree</name>
    <message>
        <source>1 row</source>
        <translation>1 fila</translation>
    </message>
    <message>
        <source>%1 rows</source>
        <translation>%1 filas</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Día</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Mes</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Año</translation>
    </message>
    <message>
        <source>Hour</source>
        <translation>Hora</translation>
    </message>
    <message>
        <source>Minute</source>
        <translation>Minuto</translation>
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
        <translation>No hay ninguna sesión iniciada.</translation>
    </message>
</context>
<context>
    <name>AttendanceTexts</name>
    <message>
        <source>%1 of %2 going</source>
        <translation>Asistentes: %1 de %2</translation>
    </message>
    <message>
        <source>%1 going</source>
        <translation>Asistentes: %1</translation>
    </message>
    <message>
        <source>, %1 waiting</source>
        <translation>, %1 en espera</translation>
    </message>
    <message>
        <source>Full: join the waitlist</source>
        <translation>Completo: apúntate a la lista de espera</translation>
    </message>
    <message>
        <source>Going</source>
        <translation>Tienes plaza</translation>
    </message>
    <message>
        <source>Waitlist: %1</source>
        <translation>Lista de espera: %1</translation>
    </message>
</context>
<context>
    <name>Canvas</name>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Cortar</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Pegar</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Seleccionar todo</translation>
    </message>
</context>
<context>
    <name>Capacity</name>
    <message>
        <source>The number of places must be a whole number from 1 to 100,000. Leave it empty for no limit.</source>
        <translation>El número de plazas debe ser un número entero de 1 a 100.000. Déjalo vacío si no hay límite.</translation>
    </message>
</context>
<context>
    <name>Category</name>
    <message>
        <source>Arts</source>
        <translation>Arte</translation>
    </message>
    <message>
        <source>Autos</source>
        <translation>Motor</translation>
    </message>
    <message>
        <source>Business</source>
        <translation>Negocios</translation>
    </message>
    <message>
        <source>Community</source>
        <translation>Comunidad</translation>
    </message>
    <message>
        <source>Drink</source>
        <translation>Bebidas</translation>
    </message>
    <message>
        <source>Education</source>
        <translation>Educación</translation>
    </message>
    <message>
        <source>Food</source>
        <translation>Gastronomía</translation>
    </message>
    <message>
        <source>Healty</source>
        <translation>Salud</translation>
    </message>
    <message>
        <source>Hobbies</source>
        <translation>Aficiones</translation>
    </message>
    <message>
        <source>Holiday</source>
        <translation>Vacaciones</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Hogar</translation>
    </message>
    <message>
        <source>Music</source>
        <translation>Música</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Otros</translation>
    </message>
    <message>
        <source>Shopping</source>
        <translation>Compras</translation>
    </message>
    <message>
        <source>Social</source>
        <translation>Social</translation>
    </message>
    <message>
        <source>Spirituality</source>
        <translation>Espiritualidad</translation>
    </message>
    <message>
        <source>Sports</source>
        <translation>Deportes</translation>
    </message>
    <message>
        <source>Technology</source>
        <translation>Tecnología</translation>
    </message>
    <message>
        <source>Travel</source>
        <translation>Viajes</translation>
    </message>
</context>
<context>
    <name>DesktopFileOpener</name>
    <message>
        <source>No program on this computer opens this kind of file.</source>
        <translation>Ningún programa de este ordenador abre este tipo de archivo.</translation>
    </message>
</context>
<context>
    <name>DeviceLocation</name>
    <message>
        <source>Don&apos;t allow</source>
        <translation>No permitir</translation>
    </message>
    <message>
        <source>Allow</source>
        <translation>Permitir</translation>
    </message>
    <message>
        <source>Your position</source>
        <translation>Tu posición</translation>
    </message>
    <message>
        <source>Zelvio would like to show where you are on the map of events. Your position stays on this computer.</source>
        <translation>A Zelvio le gustaría mostrar dónde estás en el mapa de eventos. Tu posición no sale de este ordenador.</translation>
    </message>
</context>
<context>
    <name>EventCalendarFile</name>
    <message>
        <source>The calendar file %1 could not be written: %2</source>
        <translation>No se ha podido escribir el archivo de calendario %1: %2</translation>
    </message>
</context>
<context>
    <name>EventDetailScreen</name>
    <message>
        <source>Title:</source>
        <translation>Título:</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Descripción:</translation>
    </message>
    <message>
        <source>Category:</source>
        <translation>Categoría:</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>Lugar:</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>Fecha:</translation>
    </message>
    <message>
        <source>Not Join</source>
        <translation>Desapuntarme</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Apuntarme</translation>
    </message>
    <message>
        <source>This event no longer exists.</source>
        <translation>Este evento ya no existe.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Event photo</source>
        <translation>Foto del evento</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>Evento</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>No program on this computer opens calendar files.</source>
        <translation>Ningún programa de este ordenador abre archivos de calendario.</translation>
    </message>
    <message>
        <source>Add to calendar</source>
        <translation>Añadir al calendario</translation>
    </message>
</context>
<context>
    <name>EventEdit</name>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Edit event error</source>
        <translation>Error al editar el evento</translation>
    </message>
    <message>
        <source>This event no longer exists.</source>
        <translation>Este evento ya no existe.</translation>
    </message>
</context>
<context>
    <name>Gazetteer</name>
    <message>
        <source>Spain</source>
        <translation>España</translation>
    </message>
</context>
<context>
    <name>GoingViewController</name>
    <message>
        <source>GOING</source>
        <translation>CON PLAZA</translation>
    </message>
    <message>
        <source>WAITLIST</source>
        <translation>LISTA DE ESPERA</translation>
    </message>
</context>
<context>
    <name>ImageSourceSheet</name>
    <message>
        <source>Select image</source>
        <translation>Elige una imagen</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Galería</translation>
    </message>
    <message>
        <source>Photo</source>
        <translation>Foto</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Camera unavailable</source>
        <translation>Cámara no disponible</translation>
    </message>
    <message>
        <source>This device has no camera.</source>
        <translation>Este dispositivo no tiene cámara.</translation>
    </message>
</context>
<context>
    <name>LocationViewController</name>
    <message>
        <source>No places match your search.</source>
        <translation>Ningún lugar coincide con la búsqueda.</translation>
    </message>
    <message>
        <source>Search a place</source>
        <translation>Busca un lugar</translation>
    </message>
    <message>
        <source>Place</source>
        <translation>Lugar</translation>
    </message>
</context>
<context>
    <name>LoginViewController</name>
    <message>
        <source>Authentication failed</source>
        <translation>No se ha podido iniciar sesión</translation>
    </message>
    <message>
        <source>Invalid username and password. Try again.</source>
        <translation>El usuario y la contraseña no son válidos. Inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>Login Error</source>
        <translation>Error al iniciar sesión</translation>
    </message>
    <message>
        <source>Error! Try again, please</source>
        <translation>¡Error! Inténtalo de nuevo, por favor</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Usuario</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Iniciar sesión</translation>
    </message>
    <message>
        <source>New user</source>
        <translation>Nuevo usuario</translation>
    </message>
    <message>
        <source>Forgot your password?</source>
        <translation>¿Has olvidado la contraseña?</translation>
    </message>
</context>
<context>
    <name>MainViewController</name>
    <message>
        <source>Search Error</source>
        <translation>Error de búsqueda</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Categoría</translation>
    </message>
    <message>
        <source>Town</source>
        <translation>Población</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>New event</source>
        <translation>Nuevo evento</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Búsqueda</translation>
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
        <translation>Buscar eventos</translation>
    </message>
    <message>
        <source>My events</source>
        <translation>Mis eventos</translation>
    </message>
    <message>
        <source>Shared with me</source>
        <translation>Compartidos conmigo</translation>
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
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Select image</source>
        <translation>Elige una imagen</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Galería</translation>
    </message>
    <message>
        <source>Photo</source>
        <translation>Foto</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Camera unavailable</source>
        <translation>Cámara no disponible</translation>
    </message>
    <message>
        <source>This device has no camera.</source>
        <translation>Este dispositivo no tiene cámara.</translation>
    </message>
    <message>
        <source>Verificar los datos</source>
        <translation>Verifica los datos</translation>
    </message>
    <message>
        <source>Rellenar todos los datos solicitados</source>
        <translation>Rellena todos los datos solicitados</translation>
    </message>
    <message>
        <source>The date could not be read. Pick it again.</source>
        <translation>No se ha podido leer la fecha. Vuelve a elegirla.</translation>
    </message>
    <message>
        <source>Create event error</source>
        <translation>Error al crear el evento</translation>
    </message>
    <message>
        <source>Error has ocurred during create event process</source>
        <translation>Se ha producido un error al crear el evento</translation>
    </message>
    <message>
        <source>Choose photo</source>
        <translation>Elegir foto</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Categoría</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Place</source>
        <translation>Lugar</translation>
    </message>
    <message>
        <source>New event</source>
        <translation>Nuevo evento</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Crear</translation>
    </message>
    <message>
        <source>Event photo</source>
        <translation>Foto del evento</translation>
    </message>
    <message>
        <source>Edit event error</source>
        <translation>Error al editar el evento</translation>
    </message>
    <message>
        <source>The event could not be saved. Try again.</source>
        <translation>No se ha podido guardar el evento. Vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>Places (empty: no limit)</source>
        <translation>Plazas (vacío: sin límite)</translation>
    </message>
    <message>
        <source>Edit event</source>
        <translation>Editar evento</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
</context>
<context>
    <name>NewUserViewController</name>
    <message>
        <source>Check fields</source>
        <translation>Revisa los campos</translation>
    </message>
    <message>
        <source>Please, fill in all fields</source>
        <translation>Rellena todos los campos, por favor</translation>
    </message>
    <message>
        <source>SignUp Error</source>
        <translation>Error de registro</translation>
    </message>
    <message>
        <source>Error! Try again, please</source>
        <translation>¡Error! Inténtalo de nuevo, por favor</translation>
    </message>
    <message>
        <source>Choose photo</source>
        <translation>Elegir foto</translation>
    </message>
    <message>
        <source>New user</source>
        <translation>Nuevo usuario</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>Registrarse</translation>
    </message>
    <message>
        <source>Your photo</source>
        <translation>Tu foto</translation>
    </message>
</context>
<context>
    <name>PageFooter</name>
    <message>
        <source>Loading more events…</source>
        <translation>Cargando más eventos…</translation>
    </message>
    <message>
        <source>%1 event</source>
        <translation>%1 evento</translation>
    </message>
    <message>
        <source>%1 events</source>
        <translation>%1 eventos</translation>
    </message>
</context>
<context>
    <name>PasswordResetDialog</name>
    <message>
        <source>Error has ocurred during reset password process</source>
        <translation>Se ha producido un error al restablecer la contraseña</translation>
    </message>
    <message>
        <source>Sorry, error has occurred</source>
        <translation>Lo sentimos, se ha producido un error</translation>
    </message>
    <message>
        <source>Reset password</source>
        <translation>Restablecer contraseña</translation>
    </message>
    <message>
        <source>Check %1 email inbox and follow the provided instructions</source>
        <translation>Revisa la bandeja de entrada de %1 y sigue las instrucciones</translation>
    </message>
    <message>
        <source>Enter your email address</source>
        <translation>Escribe tu dirección de correo electrónico</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Correo electrónico</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>PhotoChooser</name>
    <message>
        <source>Choose a photo</source>
        <translation>Elige una foto</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Imágenes</translation>
    </message>
    <message>
        <source>Photo</source>
        <translation>Foto</translation>
    </message>
    <message>
        <source>The file could not be read:</source>
        <translation>No se ha podido leer el archivo:</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Cámara</translation>
    </message>
</context>
<context>
    <name>PhotoUpload</name>
    <message>
        <source>The photo could not be prepared. Please choose another one.</source>
        <translation>No se ha podido preparar la foto. Elige otra.</translation>
    </message>
</context>
<context>
    <name>PickerToolbar</name>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Hecho</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>QtCamera</name>
    <message>
        <source>The camera did not answer</source>
        <translation>La cámara no responde</translation>
    </message>
    <message>
        <source>No picture was taken</source>
        <translation>No se ha hecho ninguna foto</translation>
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
        <translation>Ningún evento coincide con la búsqueda.</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Resultados</translation>
    </message>
</context>
<context>
    <name>ShareOperations</name>
    <message>
        <source>This event no longer exists.</source>
        <translation>Este evento ya no existe.</translation>
    </message>
</context>
<context>
    <name>SharedEventsViewController</name>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>No one has shared an event with you yet.</source>
        <translation>Todavía nadie ha compartido un evento contigo.</translation>
    </message>
    <message>
        <source>Shared with me</source>
        <translation>Compartidos conmigo</translation>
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
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>UserEventsInfoDetailViewController</name>
    <message>
        <source>Share</source>
        <translation>Compartir</translation>
    </message>
</context>
<context>
    <name>UserEventsInfoViewController</name>
    <message>
        <source>JOINED</source>
        <translation>APUNTADOS</translation>
    </message>
    <message>
        <source>CREATED</source>
        <translation>CREADOS</translation>
    </message>
    <message>
        <source>Not Join</source>
        <translation>Desapuntarme</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>You have not joined or created any events yet.</source>
        <translation>Todavía no te has apuntado a ningún evento ni has creado ninguno.</translation>
    </message>
    <message>
        <source>Delete this event?</source>
        <translation>¿Eliminar este evento?</translation>
    </message>
    <message>
        <source>will be deleted for everyone who joined it.</source>
        <translation>se eliminará para todos los que se apuntaron.</translation>
    </message>
    <message>
        <source>My events</source>
        <translation>Mis eventos</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
</context>
<context>
    <name>UserProfileViewController</name>
    <message>
        <source>Check the data</source>
        <translation>Revisa los datos</translation>
    </message>
    <message>
        <source>Enter information for each field</source>
        <translation>Rellena cada campo</translation>
    </message>
    <message>
        <source>Error de registro</source>
        <translation>Error de registro</translation>
    </message>
    <message>
        <source>Intentalo de nuevo, ha habido un error en los datos</source>
        <translation>Inténtalo de nuevo, ha habido un error en los datos</translation>
    </message>
    <message>
        <source>Congratulations!</source>
        <translation>¡Enhorabuena!</translation>
    </message>
    <message>
        <source>Information has been updated successfully</source>
        <translation>La información se ha actualizado correctamente</translation>
    </message>
    <message>
        <source>Change photo</source>
        <translation>Cambiar foto</translation>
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
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Log off</source>
        <translation>Cerrar sesión</translation>
    </message>
    <message>
        <source>Your photo</source>
        <translation>Tu foto</translation>
    </message>
    <message>
        <source>Calendar feed</source>
        <translation>Calendario suscrito</translation>
    </message>
    <message>
        <source>Your calendar program can subscribe to the events you joined and created at this private address. Anyone who has it can read them.</source>
        <translation>Tu programa de calendario puede suscribirse a los eventos a los que te has apuntado y a los que has creado con esta dirección privada. Quien la tenga puede leerlos.</translation>
    </message>
    <message>
        <source>Replace address</source>
        <translation>Cambiar la dirección</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Your data was not downloaded</source>
        <translation>Tus datos no se han descargado</translation>
    </message>
    <message>
        <source>Please try again.</source>
        <translation>Vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>Your data is saved</source>
        <translation>Tus datos están guardados</translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation>Guardados como %1</translation>
    </message>
    <message>
        <source>Delete my account</source>
        <translation>Eliminar mi cuenta</translation>
    </message>
    <message>
        <source>Your account, your events, joins and shares and your photos are deleted for good. Type your password to confirm.</source>
        <translation>Tu cuenta, tus eventos, tus inscripciones y comparticiones y tus fotos se eliminan para siempre. Escribe tu contraseña para confirmarlo.</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Your account was not deleted</source>
        <translation>Tu cuenta no se ha eliminado</translation>
    </message>
    <message>
        <source>Your choice was not saved</source>
        <translation>Tu elección no se ha guardado</translation>
    </message>
    <message>
        <source>Download my data</source>
        <translation>Descargar mis datos</translation>
    </message>
    <message>
        <source>Mail changes</source>
        <translation>Correo de cambios</translation>
    </message>
    <message>
        <source>Mail the day before</source>
        <translation>Correo el día antes</translation>
    </message>
</context>
<context>
    <name>UsersViewController</name>
    <message>
        <source>Event not shared</source>
        <translation>No se ha compartido el evento</translation>
    </message>
    <message>
        <source>The event could not be shared.</source>
        <translation>No se ha podido compartir el evento.</translation>
    </message>
    <message>
        <source>Event Shared</source>
        <translation>Evento compartido</translation>
    </message>
    <message>
        <source>The event %1 has been shared with %2 %3</source>
        <translation>El evento %1 se ha compartido con %2 %3</translation>
    </message>
    <message>
        <source>There is no one else to share with yet.</source>
        <translation>Todavía no hay nadie más con quien compartirlo.</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Compartir</translation>
    </message>
</context>
<context>
    <name>fields</name>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Surname</source>
        <translation>Apellidos</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Usuario</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Correo electrónico</translation>
    </message>
    <message>
        <source>Reset password</source>
        <translation>Restablecer contraseña</translation>
    </message>
    <message>
        <source>Birthday</source>
        <translation>Fecha de nacimiento</translation>
    </message>
    <message>
        <source>Public</source>
        <translation>Público</translation>
    </message>
    <message>
        <source>Private</source>
        <translation>Privado</translation>
    </message>
</context>
<context>
    <name>kit</name>
    <message>
        <source>My Location</source>
        <translation>Mi ubicación</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Busy</source>
        <translation>Ocupado</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Cámara</translation>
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
        <translation>Reintentar</translation>
    </message>
    <message>
        <source>Zelvio could not load this from the store.</source>
        <translation>Zelvio no ha podido cargarlo del servidor.</translation>
    </message>
    <message>
        <source>Loading…</source>
        <translation>Cargando…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>You stopped waiting for the store.</source>
        <translation>Has dejado de esperar al servidor.</translation>
    </message>
</context>
<context>
    <name>store</name>
    <message>
        <source>The store refused the request (status %1).</source>
        <translation>El servidor ha rechazado la petición (estado %1).</translation>
    </message>
    <message>
        <source>The store&apos;s answer could not be read.</source>
        <translation>No se ha podido leer la respuesta del servidor.</translation>
    </message>
    <message>
        <source>Zelvio could not reach the store. Check your connection and try again.</source>
        <translation>Zelvio no ha podido conectar con el servidor. Comprueba la conexión e inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>The store&apos;s answer was too large.</source>
        <translation>La respuesta del servidor era demasiado grande.</translation>
    </message>
    <message>
        <source>The store took too long to answer. Try again in a moment.</source>
        <translation>El servidor ha tardado demasiado en responder. Inténtalo de nuevo en un momento.</translation>
    </message>
    <message>
        <source>Zelvio did not connect: the store&apos;s certificate could not be verified, so it may not be the store it claims to be.</source>
        <translation>Zelvio no se ha conectado: no se ha podido verificar el certificado del servidor, así que puede que no sea el servidor que dice ser.</translation>
    </message>
    <message>
        <source>The connection to the store broke off before it answered. Try again.</source>
        <translation>La conexión con el servidor se ha cortado antes de que respondiera. Inténtalo de nuevo.</translation>
    </message>
</context>
<context>
    <name>storeRefusal</name>
    <message>
        <source>Invalid username/password.</source>
        <translation>Nombre de usuario o contraseña incorrectos.</translation>
    </message>
    <message>
        <source>Account already exists for this username.</source>
        <translation>Ya existe una cuenta con este nombre de usuario.</translation>
    </message>
    <message>
        <source>Account already exists for this e-mail address.</source>
        <translation>Ya existe una cuenta con esta dirección de correo electrónico.</translation>
    </message>
    <message>
        <source>A username is required.</source>
        <translation>Se necesita un nombre de usuario.</translation>
    </message>
    <message>
        <source>The username is too long.</source>
        <translation>El nombre de usuario es demasiado largo.</translation>
    </message>
    <message>
        <source>An e-mail address is required.</source>
        <translation>Se necesita una dirección de correo electrónico.</translation>
    </message>
    <message>
        <source>The e-mail address is not valid.</source>
        <translation>La dirección de correo electrónico no es válida.</translation>
    </message>
    <message>
        <source>Please log in first.</source>
        <translation>Primero inicia sesión.</translation>
    </message>
    <message>
        <source>The service is busy; please try again in a moment.</source>
        <translation>El servicio está ocupado; vuelve a intentarlo en un momento.</translation>
    </message>
    <message>
        <source>The service is busy; try again in a moment.</source>
        <translation>El servicio está ocupado; vuelve a intentarlo en un momento.</translation>
    </message>
    <message>
        <source>The database did not answer in time; please try again in a moment.</source>
        <translation>La base de datos no ha respondido a tiempo; vuelve a intentarlo en un momento.</translation>
    </message>
    <message>
        <source>The password could not be stored; try again later.</source>
        <translation>No se ha podido guardar la contraseña; vuelve a intentarlo más tarde.</translation>
    </message>
    <message>
        <source>Only the account&apos;s own user may change it.</source>
        <translation>Solo el titular de la cuenta puede cambiarla.</translation>
    </message>
    <message>
        <source>You may not change or delete this record.</source>
        <translation>No puedes cambiar ni eliminar estos datos.</translation>
    </message>
    <message>
        <source>The account does not exist.</source>
        <translation>La cuenta no existe.</translation>
    </message>
    <message>
        <source>The record does not exist.</source>
        <translation>Los datos no existen.</translation>
    </message>
    <message>
        <source>The file does not exist.</source>
        <translation>El archivo no existe.</translation>
    </message>
    <message>
        <source>This event no longer exists.</source>
        <translation>Este evento ya no existe.</translation>
    </message>
    <message>
        <source>You have already joined this event.</source>
        <translation>Ya te has apuntado a este evento.</translation>
    </message>
    <message>
        <source>The request body is too large.</source>
        <translation>La petición es demasiado grande.</translation>
    </message>
</context>
</TS>
